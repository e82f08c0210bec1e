#pragma once

// Every heap allocation of this program, counted by its replaced operator new.
long long allocationCount();

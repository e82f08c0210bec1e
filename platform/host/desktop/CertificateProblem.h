#pragma once

#include <string>

// What a player reads when the server's certificate is refused, from
// OpenSSL's verification result (X509_V_ERR_*): the address it was made
// for, whom it comes from, or its dates.
std::string describeCertificateProblem(long verifyResult);

#pragma once

#include <array>

// A host method's name and signature, as the game asks for it.
struct HostMethodSignature {
    const char* name;
    const char* signature;
};

// The twelve methods a full host offers the game.
inline constexpr std::array<HostMethodSignature, 12> kHostMethods{{
    {"openWebSocket", "()V"},
    {"sendMessage", "([B)V"},
    {"setShowAdViewState", "(Z)V"},
    {"showNotification", "(Ljava/lang/String;)V"},
    {"showHelpView", "()V"},
    {"dismissHelpView", "()V"},
    {"hereWeDone", "()V"},
    {"tracEvent", "(Ljava/lang/String;)V"},
    {"share", "()V"},
    {"showAlertView", "(Ljava/lang/String;)V"},
    {"isShowingAlertView", "()Z"},
    {"dismissAlertView", "()V"},
}};

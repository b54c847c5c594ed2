#pragma once
// The hidden chat codes as the host's string table holds them (each character shifted by its
// position's amount), for the tests of the chat line and of received chat: "fogstill", "clearsky",
// "thickskin", "fullhangar" and "endbattle".
#include "platform/win32/string_table.h"

#include <map>
#include <string>

inline const std::map<UINT, std::string>& hiddenCodeStrings() {
    static const std::map<UINT, std::string> strings = {
        {150, "w?T}=Oo."}, {151, "t<Rk;Yn;"}, {152, "'8Vm4Yn+M"}, {153, "wEYv1Gq)@n"}, {169, "v>Ql*Zw.D"}};
    return strings;
}

inline const char* findHiddenCodeString(const Win32StringTable*, UINT id) {
    const auto found = hiddenCodeStrings().find(id);
    return found != hiddenCodeStrings().end() ? found->second.c_str() : nullptr;
}

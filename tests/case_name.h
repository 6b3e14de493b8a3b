// A table case's description as the name of its parameterised test:
// "no last line end" becomes NoLastLineEnd, "252 bytes" 252Bytes.
#pragma once

#include <cctype>
#include <string>

inline std::string CaseName(const char* what) {
    std::string name;
    bool wordStart = true;
    for (const char* p = what; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (!std::isalnum(ch)) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
        wordStart = false;
    }
    return name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P over cases with a `what`.
struct NameFromWhat {
    template <typename Info>
    std::string operator()(const Info& info) const { return CaseName(info.param.what); }
};

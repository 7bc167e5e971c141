// A continental number locale (decimal comma, thousands grouped by dots)
// made the process's global one for a scope: output that must not follow
// the global locale is checked under it.
#pragma once

#include <locale>
#include <string>

namespace vek_test {

class CommaDecimals : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Makes the comma locale global for the life of the object.
class GlobalLocale {
public:
    GlobalLocale() : previous_(std::locale::global(std::locale(std::locale::classic(), new CommaDecimals))) {}
    ~GlobalLocale() { std::locale::global(previous_); }
    GlobalLocale(const GlobalLocale&) = delete;
    GlobalLocale& operator=(const GlobalLocale&) = delete;

private:
    std::locale previous_;
};

} // namespace vek_test

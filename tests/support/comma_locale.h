// A locale whose decimal point is ',' for the length of a test: de_DE built with localedef into a
// folder of the test's own (LOCPATH), so no installed locale is needed. Where the C library keeps
// '.' whatever the locale (musl), or the locale cannot be built, Why() says so and the test skips.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include <stdlib.h>

class CommaLocale {
public:
    CommaLocale()
    {
        if (mkdtemp(dir_) == nullptr) {
            why_ = "no folder for the locale";
            return;
        }
        const std::string build = std::string("localedef -i de_DE -f UTF-8 ") + dir_ + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(build.c_str()) != 0) {
            why_ = "localedef cannot build de_DE (its sources come with the package locales)";
        }
        setenv("LOCPATH", dir_, 1);
        if (why_.empty() && std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
            why_ = "the C library does not load the de_DE locale";
        }
        if (why_.empty() && std::string(std::localeconv()->decimal_point) != ",") {
            why_ = "the C library keeps '.' as the decimal point in de_DE";
        }
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, "C");
        unsetenv("LOCPATH");
        std::system((std::string("rm -rf ") + dir_).c_str());
    }
    CommaLocale(const CommaLocale &) = delete;
    CommaLocale &operator=(const CommaLocale &) = delete;

    // Empty when the locale is in force, else why it is not.
    const std::string &Why() const { return why_; }

private:
    char dir_[32] = "/tmp/bounded_locale_XXXXXX";
    std::string why_;
};

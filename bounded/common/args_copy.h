// A caller's va_list stays where it is: ArgsCopy takes a copy for the engine to consume and ends it
// on every path. Use as engine(..., ArgsCopy(args).List()): the temporary lives to the end of the
// full expression. Include as "common/args_copy.h"; namespace bounded.
#ifndef BOUNDED_COMMON_ARGS_COPY_H
#define BOUNDED_COMMON_ARGS_COPY_H

#include <cstdarg>

namespace bounded {

class ArgsCopy {
public:
    explicit ArgsCopy(va_list args) { va_copy(copy_, args); }
    ~ArgsCopy() { va_end(copy_); }
    ArgsCopy(const ArgsCopy &) = delete;
    ArgsCopy &operator=(const ArgsCopy &) = delete;

    va_list *List() { return &copy_; }

private:
    va_list copy_;
};

} // namespace bounded

#endif

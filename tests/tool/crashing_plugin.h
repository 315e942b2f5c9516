// The record byte that makes the crashing test plug-in's module die.
#ifndef TESTS_TOOL_CRASHING_PLUGIN_H
#define TESTS_TOOL_CRASHING_PLUGIN_H

#include <cstddef>
#include <cstdint>

namespace tooltest {

constexpr size_t kCrashOffset = 200;
constexpr uint8_t kCrashByte = 0xCC;

} // namespace tooltest

#endif

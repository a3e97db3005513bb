#pragma once
// Fills a gap in the C++20 library of Debian's emscripten (clang 14's libc++):
// std::bit_cast, over the compiler's builtin. Force-included in the browser
// build only (cmake/WebBuild.cmake), so the sources stay as they are.

#include <bit>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept
{
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

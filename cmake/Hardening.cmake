# Debian's hardening flags for the program, so that the packaged program has
# them: what `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` gives
# (the stack protector, _FORTIFY_SOURCE, format checks, RELRO and immediate
# binding; position-independent code is the compiler's default), taken from
# dpkg-buildflags when it is there, without its -g, -O2 and -ffile-prefix-map
# (the build type sets those). Stack-clash protection and CET's control-flow
# protection (-fcf-protection), which later dpkg versions add on x86 and
# hardening-check asks for, are added when the compiler has them.
# show_harden(target...) gives them to the program and the libraries it is
# made of, which the tests and benchmarks link too, so they measure the code
# the program runs; sanitizer and fuzz builds leave them out.
include(CheckCXXCompilerFlag)

set(hardening_compile "")
set(hardening_link "")
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
        "${DPKG_BUILDFLAGS}" --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      continue()
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    foreach(flag ${flags})
      if(flag MATCHES "^-g|^-O|^-ffile-prefix-map=|^-fdebug-prefix-map=")
        continue()
      endif()
      if(kind STREQUAL "LDFLAGS")
        list(APPEND hardening_link "${flag}")
      else()
        list(APPEND hardening_compile "${flag}")
      endif()
    endforeach()
  endforeach()
else()
  set(hardening_compile -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security)
  set(hardening_link -Wl,-z,relro -Wl,-z,now)
endif()
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "HAVE${flag}" have)
  check_cxx_compiler_flag(${flag} ${have})
  if(${have})
    list(APPEND hardening_compile ${flag})
  endif()
endforeach()
# The linker marks a program as ready for CET (IBT and SHSTK, the note
# hardening-check looks for) only when every object in it is marked, and
# Debian 12's C start-up files (Scrt1.o, crti.o, crtn.o) are not: the mark is
# asked for outright. The kernel and glibc turn CET on for a process only
# when every object it loads is marked; Debian 12's libc.so.6 is not, so the
# mark changes nothing at run time there.
include(CheckLinkerFlag)
if(HAVE_fcf_protection)
  check_linker_flag(CXX "-Wl,-z,ibt,-z,shstk" HAVE_LINK_CET_MARK)
  if(HAVE_LINK_CET_MARK)
    list(APPEND hardening_link -Wl,-z,ibt -Wl,-z,shstk)
  endif()
endif()
list(REMOVE_DUPLICATES hardening_compile)
list(REMOVE_DUPLICATES hardening_link)
set(SHOW_HARDENING_COMPILE "${hardening_compile}")
set(SHOW_HARDENING_LINK "${hardening_link}")
message(STATUS "Hardening: ${hardening_compile} ${hardening_link}")

function(show_harden)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:C,CXX>:${SHOW_HARDENING_COMPILE}>")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE ${SHOW_HARDENING_LINK})
    endif()
  endforeach()
endfunction()

# The programs parse files from the web: they are built with Debian's hardening flags (fortified
# calls, stack protector, RELRO and immediate binding; PIE is the compiler's default there), as
# dpkg-buildflags gives them, plus the stack clash and control flow protection that newer dpkg
# releases add to the same set. The optimisation and debugging flags stay the build type's.
# Sanitizer and fuzzing builds check the code and are left as they are.
option(TOLBEX_HARDENING "Build with the distribution's hardening flags" ON)
if(NOT TOLBEX_HARDENING OR TOLBEX_SANITIZED OR TOLBEX_FUZZ)
  return()
endif()

find_program(TOLBEX_DPKG_BUILDFLAGS dpkg-buildflags)
set(hardening_compile "")
set(hardening_link "")
if(TOLBEX_DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${TOLBEX_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(REMOVE_ITEM flags -g -O2)
    if(kind STREQUAL LDFLAGS)
      list(APPEND hardening_link ${flags})
    else()
      list(APPEND hardening_compile ${flags})
    endif()
  endforeach()
else()
  # Elsewhere, the same set by hand.
  set(hardening_compile -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security)
  set(hardening_link -Wl,-z,relro -Wl,-z,now)
endif()

include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "TOLBEX_HAS${flag}" supported)
  check_cxx_compiler_flag(${flag} ${supported})
  if(${supported})
    list(APPEND hardening_compile ${flag})
  endif()
endforeach()

# Fortified calls need an optimising build; a debugging build would only warn about it.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  list(FILTER hardening_compile EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
endif()
list(REMOVE_DUPLICATES hardening_compile)
add_compile_options(${hardening_compile})
add_link_options(${hardening_link})

include(CheckPIESupported)
check_pie_supported()

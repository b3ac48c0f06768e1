# The toolchain's hardening for the library, both programs and everything
# else built here, as Debian builds its packages: stack protector, fortified
# libc calls, position-independent executables, and relocations resolved at
# start and then made read-only.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)

add_compile_options(-fstack-protector-strong)
add_link_options(LINKER:-z,relro LINKER:-z,now)

# The fortified calls need the optimiser (glibc warns and does nothing at
# -O0), and the sanitizers check the same calls their own way.
set(VESKARY_FORTIFY OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
   AND NOT VESKARY_SANITIZE AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  set(VESKARY_FORTIFY ON)
  add_compile_definitions(_FORTIFY_SOURCE=2)
endif()

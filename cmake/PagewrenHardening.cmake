# The hardening flags of Debian packages, from dpkg-buildflags with every
# hardening feature on (stack protector and clash protection, format checks,
# full RELRO with immediate binding, and fortified libc calls), added to
# every target so the programs of the package carry them. The build type's
# own optimisation and debug flags stay: only the hardening ones are taken.
# _FORTIFY_SOURCE needs optimisation, so a Debug build goes without it.
option(PAGEWREN_HARDENING "Debian hardening flags (dpkg-buildflags) on every target" ON)
find_program(PAGEWREN_DPKG_BUILDFLAGS dpkg-buildflags)
if(PAGEWREN_HARDENING AND PAGEWREN_DPKG_BUILDFLAGS AND NOT PAGEWREN_FUZZ)
  function(pagewren_buildflags name out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${PAGEWREN_DPKG_BUILDFLAGS} --get ${name}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      set(flags "")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Optimisation, debug information and path mapping belong to the build type.
    list(FILTER flags EXCLUDE REGEX "^(-O.*|-g.*|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
    set(${out} ${flags} PARENT_SCOPE)
  endfunction()
  pagewren_buildflags(CPPFLAGS pagewren_cppflags)
  pagewren_buildflags(CXXFLAGS pagewren_cxxflags)
  pagewren_buildflags(CFLAGS pagewren_cflags)
  pagewren_buildflags(LDFLAGS pagewren_ldflags)
  foreach(flag IN LISTS pagewren_cppflags)
    if(flag MATCHES "^-D_FORTIFY_SOURCE")
      add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
    else()
      add_compile_options(${flag})
    endif()
  endforeach()
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${pagewren_cxxflags}>"
                      "$<$<COMPILE_LANGUAGE:C>:${pagewren_cflags}>")
  add_link_options(${pagewren_ldflags})
  message(STATUS "Hardening flags: ${pagewren_cppflags} ${pagewren_cxxflags} ${pagewren_ldflags}")
endif()

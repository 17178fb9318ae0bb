# The Win32 targets of the cross-build (toolchain file cmake/mingw-i686.cmake): the Win32 layer,
# trio.exe with its resources, and GoogleTest built from Debian's sources for the unit tests,
# which scripts/test-win32 runs under wine.

add_library(trio_win32 STATIC forms/win32/win32_platform.cpp)
target_link_libraries(trio_win32 PUBLIC trio_forms)  # kernel32, user32 and gdi32 come by default

# The icon and the version record, compiled by windres into an object of their own.
find_program(TRIO_WINDRES NAMES i686-w64-mingw32-windres windres REQUIRED)
set(trio_resources ${CMAKE_BINARY_DIR}/trio_rc.o)
add_custom_command(OUTPUT ${trio_resources}
  COMMAND ${TRIO_WINDRES} -I ${CMAKE_SOURCE_DIR}/assets -i ${CMAKE_SOURCE_DIR}/assets/trio.rc -o ${trio_resources}
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/trio.rc ${CMAKE_SOURCE_DIR}/assets/pictures/trio.ico
  COMMENT "Compiling trio.rc")
set_source_files_properties(${trio_resources} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)

add_executable(trio WIN32 app/main_win32.cpp ${trio_resources})
target_link_libraries(trio PRIVATE trio_win32 trio_assets trio_screen_animation)

if(TRIO_TESTS)
  # find_package(GTest) finds nothing for the target; Debian ships GoogleTest's sources.
  set(TRIO_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources, built for the target")
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  # Gives GTest::gtest and GTest::gtest_main, as find_package does.
  add_subdirectory(${TRIO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

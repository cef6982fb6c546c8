# Unit tests of the kit's shared types (shading, title forms); no display. Included from
# tests/CMakeLists.txt.
add_executable(kit_tests ${CMAKE_CURRENT_LIST_DIR}/KitTypesTest.cpp)
target_link_libraries(kit_tests PRIVATE SetupCtrls_core GTest::gtest_main)
gtest_discover_tests(kit_tests)

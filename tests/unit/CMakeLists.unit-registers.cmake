# Unit tests of the card's register sequences; included from tests/CMakeLists.txt.
add_executable(registers_tests ${CMAKE_CURRENT_LIST_DIR}/ConfigRegistersTest.cpp)
target_link_libraries(registers_tests PRIVATE card GTest::gtest_main)
gtest_discover_tests(registers_tests)

# The help and technical-support texts; no display. Included from tests/CMakeLists.txt.
add_executable(support_texts_tests ${CMAKE_CURRENT_LIST_DIR}/SupportTextsTest.cpp)
target_link_libraries(support_texts_tests PRIVATE SetupCtrls_core GTest::gtest_main)
gtest_discover_tests(support_texts_tests)

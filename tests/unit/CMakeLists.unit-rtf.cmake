# The RTF reader of the component layer; included from tests/CMakeLists.txt.
add_executable(rtf_tests ${CMAKE_CURRENT_LIST_DIR}/RtfReaderTest.cpp)
target_link_libraries(rtf_tests PRIVATE vcl GTest::gtest_main)
gtest_discover_tests(rtf_tests)

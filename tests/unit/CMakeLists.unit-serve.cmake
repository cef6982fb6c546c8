# The port requests settings-card serves, and the GUI's side of that channel against the
# built tool; included from tests/CMakeLists.txt.
add_executable(serve_tests ${CMAKE_CURRENT_LIST_DIR}/CardServerTest.cpp)
target_link_libraries(serve_tests PRIVATE card GTest::gtest_main)
target_compile_definitions(serve_tests PRIVATE SETTINGS_CARD_TOOL="$<TARGET_FILE:settings-card>")
add_dependencies(serve_tests settings-card)
gtest_discover_tests(serve_tests)

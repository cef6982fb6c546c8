# End-to-end tests of the settings-card tool: the built executable run against the
# simulated card; included from tests/CMakeLists.txt.
add_executable(cli_tests ${CMAKE_CURRENT_LIST_DIR}/SettingsCardTest.cpp)
target_compile_definitions(cli_tests PRIVATE SETTINGS_CARD_PATH="$<TARGET_FILE:settings-card>")
# forkpty, for the question asked on a terminal.
target_link_libraries(cli_tests PRIVATE GTest::gtest_main util)
add_dependencies(cli_tests settings-card)
gtest_discover_tests(cli_tests PROPERTIES LABELS cli TIMEOUT 120)

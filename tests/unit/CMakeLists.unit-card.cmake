# Unit tests of the card core (card/): no display, no Qt. Included from tests/CMakeLists.txt.
add_executable(card_tests
  ${CMAKE_CURRENT_LIST_DIR}/CardCoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CardGuardsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CardSequencesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinuxPortsTest.cpp
)
target_link_libraries(card_tests PRIVATE card GTest::gtest_main)
gtest_discover_tests(card_tests)

# Unit tests of drivers/; included from tests/CMakeLists.txt.
include(GoogleTest)
add_executable(drivers_tests
  ${CMAKE_CURRENT_LIST_DIR}/CardSimulatorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PortIOTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PortAccessTest.cpp
)
target_link_libraries(drivers_tests PRIVATE drivers GTest::gtest_main)
gtest_discover_tests(drivers_tests)

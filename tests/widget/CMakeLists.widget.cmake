# Widget tests of the main window and the kit on Qt's offscreen platform; included from
# tests/CMakeLists.txt.
include(GoogleTest)
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(widget_tests
  ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WidgetTestSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/AccessibilityTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BaseAddressTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardHighlightTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardImageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComponentLayerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControlLayerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HighlightBoard.h
  ${CMAKE_CURRENT_LIST_DIR}/HighlightMenuTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinuxPortsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainFormStartTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageBoxTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaletteTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopupTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PortResourcesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RadioPanelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TwoJumperTest.cpp
)
target_link_libraries(widget_tests PRIVATE template Qt6::Test GTest::gtest)
gtest_discover_tests(widget_tests
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS widget
  DISCOVERY_TIMEOUT 60
)

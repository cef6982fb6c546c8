# Widget tests of the setup supporter and its help, support and card-list windows, on Qt's
# offscreen platform; included from tests/CMakeLists.txt after the driver-library tests,
# whose stand-in library the card-search cases load.
add_executable(support_widget_tests
  ${CMAKE_CURRENT_LIST_DIR}/WidgetTestMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WidgetTestSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/HelpWindowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SupporterTest.cpp
)
target_link_libraries(support_widget_tests PRIVATE template Qt6::Test GTest::gtest ${CMAKE_DL_LIBS})
add_dependencies(support_widget_tests fake_driverlib_full)
gtest_discover_tests(support_widget_tests
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS widget
  DISCOVERY_TIMEOUT 60
)

# The card search binds the library once per process and the loader reads its path once,
# so each of these runs as a process of its own.
function(add_supporter_case case filter)
  add_test(NAME Supporter.${case} COMMAND support_widget_tests --gtest_filter=${filter})
  set_tests_properties(Supporter.${case} PROPERTIES LABELS widget
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVANT_SUPPORTER_CASE=${case}" ${ARGN})
endfunction()
add_supporter_case(with-library Counts/SupporterCards.*
  ENVIRONMENT_MODIFICATION "LD_LIBRARY_PATH=path_list_prepend:${driverlib_folder}/full")
add_supporter_case(without-library SupporterTest.SearchWithoutLibraryFindsNoCard)
add_supporter_case(no-event SupporterTest.WithoutCardEventTheLibraryIsNeverLoaded
  ENVIRONMENT_MODIFICATION "LD_LIBRARY_PATH=path_list_prepend:${driverlib_folder}/full")
# The help window scaled up on a larger offscreen desktop.
add_supporter_case(screen-1024x768 SupportWindowsTest.HelpWindowScaledOnALargerScreen
  ENVIRONMENT_MODIFICATION
  "QT_QPA_PLATFORM=set:offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/screen-1024x768.json")

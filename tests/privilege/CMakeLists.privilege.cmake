# Who holds raw port access: settings-card's capability sets as it runs, and a user's own
# style plug-in loaded by Settings. Included from tests/CMakeLists.txt; needs root (to
# become an unprivileged user with setpriv) and skips itself otherwise.
add_library(capability_recorder MODULE ${CMAKE_CURRENT_LIST_DIR}/CapabilityRecorder.cpp)
set_target_properties(capability_recorder PROPERTIES
  AUTOMOC ON
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/plugins/styles)
target_link_libraries(capability_recorder PRIVATE Qt6::Widgets)

add_test(NAME privilege.WhoHoldsPortAccess
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/who_holds_port_access.sh
          $<TARGET_FILE:Settings> $<TARGET_FILE:settings-card>
          $<TARGET_FILE:capability_recorder>)
set_tests_properties(privilege.WhoHoldsPortAccess PROPERTIES
  SKIP_RETURN_CODE 77
  TIMEOUT 60
  LABELS privilege)

# End-to-end journeys of the built program under a real X server; included from
# tests/CMakeLists.txt. Skipped (exit code 77) only where no X server can be started.
add_test(NAME e2e.SettingsJourney
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/settings_journey.sh $<TARGET_FILE:Settings>
          ${CMAKE_CURRENT_BINARY_DIR}/e2e-output/SettingsJourney)
set_tests_properties(e2e.SettingsJourney PROPERTIES
  SKIP_RETURN_CODE 77
  TIMEOUT 120
  LABELS e2e
)

add_test(NAME e2e.StartupWarningStandsAlone
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/startup_warning.sh $<TARGET_FILE:Settings>
          ${CMAKE_CURRENT_BINARY_DIR}/e2e-output/StartupWarningStandsAlone)
set_tests_properties(e2e.StartupWarningStandsAlone PROPERTIES
  SKIP_RETURN_CODE 77
  TIMEOUT 120
  LABELS e2e
)

add_test(NAME e2e.DarkTheme
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/dark_theme.sh $<TARGET_FILE:Settings>
          ${CMAKE_CURRENT_BINARY_DIR}/e2e-output/DarkTheme)
set_tests_properties(e2e.DarkTheme PROPERTIES
  SKIP_RETURN_CODE 77
  TIMEOUT 120
  LABELS e2e
)

# Unit tests of the shipped assets; included from tests/CMakeLists.txt.
add_executable(assets_tests ${CMAKE_CURRENT_LIST_DIR}/AssetsTest.cpp)
target_link_libraries(assets_tests PRIVATE JPEG::JPEG GTest::gtest_main)
target_compile_definitions(assets_tests PRIVATE SETTINGS_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
gtest_discover_tests(assets_tests)

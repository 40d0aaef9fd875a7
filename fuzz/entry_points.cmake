# The fuzz targets' entry points as one library: the fuzzers in this folder and the test that
# replays the committed regression inputs both link it.
include_guard(GLOBAL)

file(GLOB kelvane_fuzz_entry_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/entry/*.cpp)
add_library(kelvane_fuzz_entry STATIC ${kelvane_fuzz_entry_sources})
target_include_directories(kelvane_fuzz_entry PUBLIC ${CMAKE_CURRENT_LIST_DIR}/entry)
target_link_libraries(kelvane_fuzz_entry PUBLIC kelvane_shell PRIVATE kelvane_warnings)
# The save target plays on the demo game's fonts, achievements and quiz; KELVANE_DATA_DIR in
# the environment wins.
target_compile_definitions(kelvane_fuzz_entry PRIVATE KELVANE_FUZZ_DATA_DIR="${PROJECT_SOURCE_DIR}/data")

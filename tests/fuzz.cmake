# Fuzz targets (tests/fuzz/<target>.cpp, each an LLVMFuzzerTestOneInput).
# With GX_FUZZ they build as libFuzzer programs fuzz_<target> (scripts/fuzz);
# in every other build each replays its saved inputs (tests/fuzz/corpus/<target>)
# as the ctest fuzz_replay_<target>.
set(GX_FUZZ_TARGETS link frame image records profile_gateway profile_terminal)

add_library(gx90fuzz_support STATIC fuzz/transactions.cpp)
target_include_directories(gx90fuzz_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
target_link_libraries(gx90fuzz_support PUBLIC gx90_app gx90_sim)

foreach(target ${GX_FUZZ_TARGETS})
  if(GX_FUZZ)
    add_executable(fuzz_${target} fuzz/${target}.cpp fuzz/noports.cpp)
    target_link_libraries(fuzz_${target} PRIVATE gx90fuzz_support)
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_replay_${target} fuzz/${target}.cpp fuzz/replay.cpp fuzz/noports.cpp)
    target_link_libraries(fuzz_replay_${target} PRIVATE gx90fuzz_support)
    add_test(NAME fuzz_replay_${target} COMMAND fuzz_replay_${target} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${target})
    set_tests_properties(fuzz_replay_${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
  endif()
endforeach()

# Starting inputs for the engine targets from the gateway simulator's answers.
add_executable(fuzz_seed fuzz/seed.cpp fuzz/noports.cpp)
target_link_libraries(fuzz_seed PRIVATE gx90fuzz_support)

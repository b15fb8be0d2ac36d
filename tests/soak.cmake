# The seeded fault soak: every transfer, again and again, against a misbehaving simulator.
add_executable(gx90soak soak/soak.cpp)
target_include_directories(gx90soak PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(gx90soak PRIVATE gx90_ui gx90_sim Qt6::Test)
add_test(NAME soak_seed1 COMMAND gx90soak --seed 1 --transfers 10000)
set_tests_properties(soak_seed1 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)

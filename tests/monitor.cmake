# The traffic monitor's log and decoding, the port box, what is captured.
gx_test(tst_traffic link/tst_traffic.cpp)
gx_test(tst_ports engine/tst_ports.cpp)
gx_test(tst_capture engine/tst_capture.cpp)
gx_test(tst_trafficmodel ui/tst_trafficmodel.cpp)

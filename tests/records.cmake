# Records: the CSV export of the record grids, the record slot's display forms, grid updates; the
# window's read-alls (records and terminals) ask for the next block before filling rows, and pace repaints.
gx_test(tst_csvexport records/tst_csvexport.cpp)
gx_test(tst_recordslot records/tst_recordslot.cpp)
gx_test(tst_recordgrid records/tst_recordgrid.cpp)
gx_test(tst_readorder ui/tst_readorder.cpp)

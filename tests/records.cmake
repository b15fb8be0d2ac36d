# History and alarm records: the record slot's display forms.
gx_test(tst_recordslot records/tst_recordslot.cpp)
gx_test(tst_recordgrid records/tst_recordgrid.cpp)

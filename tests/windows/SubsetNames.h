// Renames the public names of windows/pxlib, so that the test can hold it
// and pxlib in one program. Included ahead of everything in its sources.
#pragma once
#define px_doc irvalta_subset_px_doc
#define px_head irvalta_subset_px_head
#define px_field irvalta_subset_px_field
#define pxdoc_t irvalta_subset_pxdoc_t
#define pxhead_t irvalta_subset_pxhead_t
#define pxfield_t irvalta_subset_pxfield_t
#define PX_new3 irvalta_subset_PX_new3
#define PX_open_fp irvalta_subset_PX_open_fp
#define PX_delete irvalta_subset_PX_delete
#define PX_get_field irvalta_subset_PX_get_field
#define PX_get_num_fields irvalta_subset_PX_get_num_fields
#define PX_get_num_records irvalta_subset_PX_get_num_records
#define PX_get_recordsize irvalta_subset_PX_get_recordsize
#define PX_get_data_double irvalta_subset_PX_get_data_double
#define PX_get_data_long irvalta_subset_PX_get_data_long
#define PX_get_data_short irvalta_subset_PX_get_data_short
#define PX_get_data_byte irvalta_subset_PX_get_data_byte

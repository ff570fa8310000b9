/* The part of pxlib's interface that Irvalta uses (src/data/ParadoxFile.cpp),
 * for the Windows build: Debian's pxlib source package is the first choice,
 * and this takes its place when it cannot be fetched (docs/windows.md).
 * Names, types and return values are pxlib 0.6.8's, so the reader compiles
 * unchanged against either; test_pxlib_subset compares the two on every
 * table the tests and the demo office have. */
#ifndef IRVALTA_PXLIB_SUBSET_H
#define IRVALTA_PXLIB_SUBSET_H

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#define px_true 1
#define px_false 0

#define PX_MemoryError 1
#define PX_IOError 2
#define PX_RuntimeError 3
#define PX_Warning 100

typedef struct px_doc pxdoc_t;
typedef struct px_head pxhead_t;
typedef struct px_field pxfield_t;

struct px_field {
    char *px_fname;
    char px_ftype;
    int px_flen;
    int px_fdc;
};

struct px_head {
    int px_recordsize;
    int px_headersize;
    int px_filetype;
    int px_numrecords;
    int px_numfields;
    int px_primarykeyfields;
    int px_fileversion; /* the header's version byte */
    int px_doscodepage;
    struct px_field *px_fields;
};

struct px_doc {
    pxhead_t *px_head;
    void *px_indexdata; /* never set here; pxlib's index */
    int px_indexdatalen;
    void (*errorhandler)(pxdoc_t *p, int type, const char *msg, void *data);
    void *errorhandler_user_data;
};

pxdoc_t *PX_new3(void (*errorhandler)(pxdoc_t *p, int type, const char *msg, void *data),
                 void *(*allocproc)(pxdoc_t *p, size_t size, const char *caller),
                 void *(*reallocproc)(pxdoc_t *p, void *mem, size_t size, const char *caller),
                 void (*freeproc)(pxdoc_t *p, void *mem), void *errorhandler_user_data);
int PX_open_fp(pxdoc_t *pxdoc, FILE *fp);
void PX_delete(pxdoc_t *pxdoc);

pxfield_t *PX_get_field(pxdoc_t *pxdoc, int i);
int PX_get_num_fields(pxdoc_t *pxdoc);
int PX_get_num_records(pxdoc_t *pxdoc);
int PX_get_recordsize(pxdoc_t *pxdoc);

/* A field's bytes to its value: 1 and the value, 0 for an empty field,
 * -1 when the length does not fit the type. */
int PX_get_data_double(pxdoc_t *pxdoc, char *data, int len, double *value);
int PX_get_data_long(pxdoc_t *pxdoc, char *data, int len, long *value);
int PX_get_data_short(pxdoc_t *pxdoc, char *data, int len, short int *value);
int PX_get_data_byte(pxdoc_t *pxdoc, char *data, int len, char *value);

#ifdef __cplusplus
}
#endif

#endif

/* Integer ids of the module's resources. Read by the resource compiler as
   well as by C++, so it holds nothing but #defines. */
#ifndef QUARN_RESOURCE_IDS_H
#define QUARN_RESOURCE_IDS_H

/* The program's icon group: the main panel's class icon. */
#define IDI_QUARN 1

#define IDB_READOUT_FONT 101 /* 768 x 8: 96 glyph cells of the readout face */
#define IDB_PANEL 102        /* 207 x 124: main panel background */
#define IDB_KNOB 103         /* 26 x 5068: 181 knob frames of 26 x 28 */
#define IDB_READOUT 105      /* 50 x 8: readout background */
#define IDB_ABOUT 106        /* 207 x 124: about image */
#define IDB_ABOUT_FONT 107   /* 768 x 8: 96 glyph cells of the slanted about face */
#define IDB_MODE 108         /* 44 x 50: 5 mode frames of 44 x 10 */

#endif

/*
 * Storage for the left and right per-scan-line edge tables that walkers fill and fillers read.
 */
#include "raster/edge_tables.h"

EdgeRow leftEdges[EDGE_TABLE_ROWS];
EdgeRow rightEdges[EDGE_TABLE_ROWS];

#ifndef TANDREL_BRASSLOOM_MATH_GRIDPOS_H
#define TANDREL_BRASSLOOM_MATH_GRIDPOS_H

// A cell position: column x and row y of a grid of square cells. A plain record without
// constructors, so vectors of it copy it as raw memory.
typedef struct GridPos {
    int x;
    int y;
} GridPos;

#endif

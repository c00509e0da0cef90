// Phong Demo: Phong lighting and texture mapping with the shader-based OpenGL pipeline.
#include "app/PhongDemo.h"

int main() {
    return RunPhongDemo();
}

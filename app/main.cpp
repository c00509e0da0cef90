// Phong Demo: Phong lighting and texture mapping with the shader-based OpenGL pipeline.
#include <cstdio>

#include "app/PhongDemo.h"

int main() {
    // Standard output may be a pipe or a file (tee, an IDE console, a log), which the C
    // library would fill in large blocks: line by line instead, so that the banner and each
    // error line arrive when printed, in order with standard error, and survive a kill.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    return RunPhongDemo();
}

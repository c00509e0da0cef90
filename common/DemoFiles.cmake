# The files the demo reads from its working directory, named once. Every build includes this
# file (the desktop's, the browser's and the browser's texture painter): from these lists it
# copies, paints, installs and packages the files, and common/CMakeLists.txt writes them into
# the header common/DemoFileNames.h, where the program, the texture generator and the tests
# find the same names.

# The GLSL files, in the order the shader manager reads them.
set(PHONG_GLSL_FILES Lumora.glsl MyShadersDemo.glsl)

# The textures, in the order of SceneTexture (app/scene/SceneSetup.h) and of the painters
# (tools/TextureSet.cpp).
set(PHONG_TEXTURE_FILES
  BrickWallTexture.bmp
  KalachakraSera.bmp
  RoughWood.bmp
  earth_clouds.bmp
  jupitermap.bmp
  marble-background.bmp
  631pxGreenStar_1.bmp)

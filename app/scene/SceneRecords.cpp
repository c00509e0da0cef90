// The scene's records, and the lights placed in eye coordinates.
#include "app/scene/SceneRecords.h"

#include "app/scene/DemoGlobals.h"  // viewMatrix

PhongGlobal globalLighting;
PhongLight sceneLights[numSceneLights];
Vector3 lightWorldPositions[numPointLights] = {{-5, 7, 0}, {0, 7, 0}, {5, 7, 0}};
Vector3 spotWorldDirection(0, -1, -0.5);  // down and towards the back wall

PhongMaterial objectMaterial;
PhongMaterial floorMaterial;

namespace {

// The spotlight's place in the world; LoadLights moves it into eye coordinates.
const Vector3 spotWorldPosition(0, 6, 4);

}  // namespace

void LoadLights() {
    for (int k = 0; k < numPointLights; ++k) {
        sceneLights[k].SetPositionFromWorld(viewMatrix, lightWorldPositions[k]);
        sceneLights[k].WriteToUniformBuffer(k);
    }
    PhongLight& spot = sceneLights[spotLightIndex];
    spot.SetPositionFromWorld(viewMatrix, spotWorldPosition);
    spot.SpotDirection = spotWorldDirection;
    viewMatrix.TransformDirection(spot.SpotDirection);
    spot.SpotDirection.Normalize();
    spot.WriteToUniformBuffer(spotLightIndex);
}

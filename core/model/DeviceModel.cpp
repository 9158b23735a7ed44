/*
 * Sorts a model text into a device kind by exact, case-sensitive comparison with the known models.
 */
#include "model/DeviceModel.h"

namespace korvo {

DeviceKind KindOfModel(std::string_view model)
{
    if (model == kModelIpCard) {
        return DeviceKind::Camera;
    }
    if (model == kModelController || model == kModelStHub80) {
        return DeviceKind::Controller;
    }
    return DeviceKind::Other;
}

}  // namespace korvo

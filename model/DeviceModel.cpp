/*
 * Sorts devices by their exact model text and picks the camera table layout.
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

TableLayout TableLayoutOf(std::string_view model)
{
    // The constant is tested against the argument: "CON" gives 112 positions, "ST-HUB80" and
    // "controller" give 100.
    const bool large = model.size() <= kModelController.size() && kModelController.starts_with(model);
    return large ? TableLayout{112, 7} : TableLayout{100, 10};
}

}  // namespace korvo

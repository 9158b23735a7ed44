// The model texts the devices report, and what the tool makes of them: an
// IP card (camera) or a network controller. A controller's camera table
// layout follows from its model too (model/CameraTableLayout.h).
#pragma once

#include <string_view>

namespace korvo {

inline constexpr std::string_view kModelIpCard = "IPCARD";
inline constexpr std::string_view kModelController = "CONTROLLER";
inline constexpr std::string_view kModelStHub80 = "ST-HUB80";

enum class DeviceKind { Other, Camera, Controller };

// "IPCARD" is a camera; "CONTROLLER" and "ST-HUB80" are controllers; every
// other text (any other case included) is neither.
DeviceKind KindOfModel(std::string_view model);
inline bool IsCameraModel(std::string_view model) { return KindOfModel(model) == DeviceKind::Camera; }
inline bool IsControllerModel(std::string_view model) { return KindOfModel(model) == DeviceKind::Controller; }


}  // namespace korvo

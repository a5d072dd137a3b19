// The skin pictures of the trading client's skinned look: small pictures
// of our own, drawn when they are written, stored in uires/ under names
// without an extension. Two of them are 16x16 icons, the rest PNG.
#pragma once

#include <string>

namespace shell {

enum class SkinPictureKind { kPng, kIcon };

struct SkinPicture {
  int resourceId;  // the number the skinned controls know the picture by
  const char* fileName;
  SkinPictureKind kind;
  int width;
  int height;
  unsigned color;  // 0xRRGGBB of its main shape
  const char* text = nullptr;  // written across it in white (UTF-8), for a title
};

inline constexpr SkinPicture kSkinPictures[] = {
    {242, "flag", SkinPictureKind::kPng, 16, 16, 0xA8044D},
    {243, "flag_title", SkinPictureKind::kPng, 120, 24, 0xA8044D, "岚曜交易"},
    {249, "checked", SkinPictureKind::kPng, 13, 13, 0x2E7D32},
    {244, "login", SkinPictureKind::kPng, 400, 120, 0x1F4E79},
    {245, "qinchu", SkinPictureKind::kIcon, 16, 16, 0x6D6D6D},
    {246, "set", SkinPictureKind::kPng, 16, 16, 0x455A64},
    {247, "uncheck", SkinPictureKind::kPng, 13, 13, 0x9E9E9E},
    {241, "weituo", SkinPictureKind::kIcon, 16, 16, 0xA8044D},
    {250, "exit", SkinPictureKind::kPng, 16, 16, 0xC62828},
};

// The file's bytes: a PNG, or an icon file holding one PNG image. Empty
// when the picture cannot be encoded.
std::string MakeSkinPicture(const SkinPicture& picture);

}  // namespace shell

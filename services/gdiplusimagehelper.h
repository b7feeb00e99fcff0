// Scaling a picture into a box and finding an image encoder by its MIME type.
#pragma once

#include <memory>
#include <string_view>

#include "platform/image/Image.h"

// An image encoder: the library's coder name and the MIME type it writes.
struct ImageEncoderId {
  std::string_view format;
  std::string_view mimeType;
};

// Makes a new image (with alpha) that fits the box, keeping the aspect ratio: the side the box
// limits is filled and the other never exceeds it; both sides are multiples of 4. Returns image::Ok (0) with
// the result in *ppResult, otherwise a status (InvalidParameter for a zero size or an empty source,
// OutOfMemory when the image cannot be had) with *ppResult null. The source is never changed.
int ScaleImage(const image::Image& source, unsigned boxWidth, unsigned boxHeight,
               std::unique_ptr<image::Image>* ppResult);

// Index of the first installed encoder whose MIME type equals mimeType exactly (case-sensitive),
// with its id copied to *pEncoder (when given); -1 when there is none.
int GetEncoderClsid(std::string_view mimeType, ImageEncoderId* pEncoder);

// True when an image type (a file extension without the dot, any case) may be stored and decoded.
bool IsAllowedImageType(std::string_view ext);

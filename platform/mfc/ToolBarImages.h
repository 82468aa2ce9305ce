#pragma once
// A set of toolbar button images read from a bitmap file: cells of
// 16 x 15 pixels side by side, left to right. The frame loads the user's own
// button images with it and registers the set with
// CMFCToolBar::SetUserImages.

#include "platform/mfc/AfxDefs.h"

#include <cstdint>
#include <span>
#include <vector>

class QImage;

// Pixels of a decoded button bitmap: rows top first, each pixel 0xAARRGGBB.
struct ToolBarImagesBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

class CMFCToolBarImages {
public:
    // The largest file Load accepts unless told otherwise.
    static constexpr DWORD kDefaultMaxFileSize = 819200;
    // The largest width accepted, in cells: far beyond any real image set,
    // small enough that a forged header cannot make decoding costly.
    static constexpr int kMaxCells = 4096;

    CMFCToolBarImages() = default;
    // A set registered as the toolbars' user images unregisters itself.
    ~CMFCToolBarImages();
    CMFCToolBarImages(const CMFCToolBarImages&) = default;
    CMFCToolBarImages& operator=(const CMFCToolBarImages&) = default;

    // Platform: the set registered for buttons of user-defined toolbars
    // (CMFCToolBar::SetUserImages); null when none is.
    static CMFCToolBarImages*& RegisteredUserImages();

    // Reads the BMP file lpszBmpFileName (relative to the working directory
    // unless absolute; a backslash separates folders, as on Windows). TRUE
    // when it is a bitmap whose width is a whole number of cells and whose
    // height is one cell. FALSE, with the set left empty and nothing
    // reported, when the file is absent or unreadable, larger than
    // nMaxFileSize bytes, or not such a bitmap.
    BOOL Load(LPCTSTR lpszBmpFileName, DWORD nMaxFileSize = kDefaultMaxFileSize);

    // TRUE once a Load has succeeded.
    BOOL IsValid() const { return !m_bitmap.pixels.empty(); }

    // The number of images; 0 when empty.
    int GetCount() const;

    // The size of one image: 16 x 15.
    SIZE GetImageSize() const { return m_sizeImage; }

    // Platform: image iImage with light grey (192, 192, 192) made
    // transparent, as on the toolbars. FALSE, with `image` null, when iImage
    // is out of range.
    BOOL GetImage(int iImage, QImage& image) const;

    // The decoding rule of Load over the bytes of a file, without the file
    // size limit: TRUE with `out` filled for an uncompressed or run-length
    // encoded BMP (1, 4, 8, 16, 24 or 32 bits per pixel) whose width is a
    // whole number of `cell` widths (at most kMaxCells cells) and whose
    // height is one cell height; FALSE with `out` empty for anything else,
    // including a header that does not fit the bytes.
    static BOOL DecodeBitmap(std::span<const BYTE> bytes, SIZE cell, ToolBarImagesBitmap& out);

private:
    SIZE m_sizeImage{16, 15};
    ToolBarImagesBitmap m_bitmap;
};

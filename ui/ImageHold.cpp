/*
 * Keeps a list of distinct cache pictures with one cache count behind each, and gives those counts
 * back through GetIfMade, so that giving back never makes a new cache.
 */
#include "ui/ImageHold.h"

#include <algorithm>

#include "ui/ImageLoader.h"

IBitmap* CImageHold::Hold(IBitmap* pImage)
{
    if (!pImage)
        return nullptr;
    if (std::find(m_vImages.begin(), m_vImages.end(), pImage) != m_vImages.end()) {
        if (CImageLoader* pCache = CImageLoader::GetIfMade())
            pCache->Release(pImage);
    } else {
        m_vImages.push_back(pImage);
    }
    return pImage;
}

void CImageHold::Drop(IBitmap* pImage)
{
    auto it = std::find(m_vImages.begin(), m_vImages.end(), pImage);
    if (!pImage || it == m_vImages.end())
        return;
    m_vImages.erase(it);
    if (CImageLoader* pCache = CImageLoader::GetIfMade())
        pCache->Release(pImage);
}

void CImageHold::ReleaseAll()
{
    // The list is moved out first, so m_vImages is already empty when the first Release runs.
    std::vector<IBitmap*> vImages = std::move(m_vImages);
    m_vImages.clear();
    CImageLoader* pCache = CImageLoader::GetIfMade();
    if (!pCache)
        return;
    for (IBitmap* pImage : vImages)
        pCache->Release(pImage);
}

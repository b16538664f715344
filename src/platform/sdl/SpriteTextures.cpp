#include "platform/sdl/SpriteTextures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <filesystem>

#include "platform/Log.h"

SpriteTextures::SpriteTextures(SDL_Renderer* a_renderer, const std::string& a_assetDir)
    : m_renderer(a_renderer)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (a_assetDir.empty() || !fs::is_directory(a_assetDir, ec)) return;
    for (fs::recursive_directory_iterator it(a_assetDir, ec), end; !ec && it != end; it.increment(ec))
    {
        const fs::path& p = it->path();
        if (p.extension() != ".png" || !it->is_regular_file(ec)) continue;
        if (!m_files.emplace(p.stem().string(), p.string()).second)
            Log::Warning("SpriteTextures: " + p.string() + " repeats the sprite name " + p.stem().string());
    }
}

SpriteTextures::~SpriteTextures()
{
    for (auto& [name, texture] : m_loaded)
        if (texture) SDL_DestroyTexture(texture);
}

SDL_Texture* SpriteTextures::Get(const std::string& a_sprite)
{
    if (auto it = m_loaded.find(a_sprite); it != m_loaded.end()) return it->second;
    SDL_Texture* texture = nullptr;
    if (auto file = m_files.find(a_sprite); file != m_files.end())
    {
        texture = IMG_LoadTexture(m_renderer, file->second.c_str());
        if (texture)
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        else
            Log::Warning("SpriteTextures: cannot load " + file->second + ": " + IMG_GetError());
    }
    m_loaded[a_sprite] = texture;
    return texture;
}

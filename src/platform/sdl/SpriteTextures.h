// The packaged art by sprite name: every PNG under the asset folder, whatever its sub-folder, named
// after its file (".../Characters/chars_heads_12.png" is "chars_heads_12"). Loaded on first use.
#pragma once

#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

class SpriteTextures
{
public:
    SpriteTextures(SDL_Renderer* a_renderer, const std::string& a_assetDir);
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // nullptr when no art is packaged for the name (the renderer then draws a tinted rectangle).
    SDL_Texture* Get(const std::string& a_sprite);

private:
    SDL_Renderer* m_renderer;
    std::unordered_map<std::string, std::string> m_files;   // sprite name -> PNG path
    std::unordered_map<std::string, SDL_Texture*> m_loaded; // nullptr: the file would not load
};

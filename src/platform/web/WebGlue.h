// The JavaScript half of the web backends (skirmora_glue.js, linked with --js-library). Strings go
// in as UTF-8; a char* handed back is malloc'd and the caller frees it (TakeJsString does).
#pragma once

#include <cstdlib>
#include <string>

extern "C"
{
    int skirmora_canvas_width();
    int skirmora_canvas_height();
    void skirmora_frame_begin(int a_r, int a_g, int a_b);
    int skirmora_image_load(const char* a_url);
    int skirmora_image_epoch(); // grows each time an image arrives or fails
    int skirmora_image_draw(int a_id, int a_r, int a_g, int a_b, float a_a, float a_ox, float a_oy,
                            float a_xx, float a_xy, float a_yx, float a_yy);
    void skirmora_fill_quad(int a_r, int a_g, int a_b, float a_a, float a_x0, float a_y0, float a_x1,
                            float a_y1, float a_x2, float a_y2, float a_x3, float a_y3);
    double skirmora_text_measure(const char* a_text, int a_px);
    void skirmora_text_draw(const char* a_text, int a_px, int a_r, int a_g, int a_b, float a_a, float a_x,
                            float a_y, float a_ux, float a_uy);
    // Later draws stay inside the rectangle; a negative width lifts the clip.
    void skirmora_clip(float a_x, float a_y, float a_width, float a_height);
    // a_alpha: the vignette's opacity, a_size x a_size bytes, stretched over the canvas.
    void skirmora_vignette(const unsigned char* a_alpha, int a_size);
    int skirmora_screenshot(const char* a_path);

    // The oldest raw pointer event: its kind (0 none left) and a_out = {pointer id, buttons, x, y,
    // flags}; see WebWindow::PumpEvents.
    int skirmora_pointer_next(double* a_out);
    char* skirmora_keys_take();
    void skirmora_title(const char* a_text);
    int skirmora_key_take(); // the next key pressed, 0 for none

    void skirmora_audio_play(const char* a_clip, float a_volume);
    void skirmora_audio_music(const char* a_clip);
    void skirmora_audio_music_stop();
    void skirmora_audio_music_volume(float a_volume);
    void skirmora_audio_master(float a_volume);
    void skirmora_audio_suspend(int a_suspended);
    int skirmora_is_away();

    // 1 done; 2 no room (quota), 3 not allowed (storage off), 0 any other failure.
    int skirmora_store_set(const char* a_key, const char* a_value);
    int skirmora_store_remove(const char* a_key);
    char* skirmora_store_dump(const char* a_prefix);

    // Reads at most a_maxBytes + 1 bytes of the answer's body.
    int skirmora_http_get(const char* a_url, int a_maxBytes);
    int skirmora_http_post(const char* a_url, const char* a_body, int a_length, const char* a_contentType,
                           int a_maxBytes);
    int skirmora_http_poll();
    int skirmora_http_status(int a_id);
    char* skirmora_http_body(int a_id);
    char* skirmora_http_error(int a_id);
    void skirmora_http_forget(int a_id);

    int skirmora_away_count();
    void skirmora_storage_persist();
    int skirmora_storage_state();
    void skirmora_vibrate(int a_milliseconds);
    int skirmora_can_install();
    void skirmora_install();
    int skirmora_file_offer(const char* a_name, const char* a_contents);
    void skirmora_file_request();
    char* skirmora_file_take();
    void skirmora_clipboard_set(const char* a_text);
    void skirmora_clipboard_request();
    char* skirmora_clipboard_take();

    void skirmora_open_url(const char* a_url);
    char* skirmora_setting(const char* a_name);
    char* skirmora_sprite_files();
    char* skirmora_replay_record();
    void skirmora_replay_done(const char* a_json);

    char* skirmora_auto_next();
    void skirmora_auto_done(const char* a_json);
    void skirmora_frame_done(double a_milliseconds, int a_gameFrame);
    void skirmora_ended();
}

// Copies and frees a string the glue handed back; nullptr reads as "".
inline std::string TakeJsString(char* a_text)
{
    std::string s = a_text ? a_text : "";
    std::free(a_text);
    return s;
}

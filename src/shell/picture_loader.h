// PictureLoader: the one background thread that reads each picture's file facts (size, date,
// dimensions), draws the gallery editor's 240 x 160 previews (plain, or through the effect
// pipeline with "Preview effects in Gallery Editor"), turns plain previews by quarter turns,
// drops pictures the user added whose files cannot be decoded, and resolves missing workspace
// files through learned relocations and the front end's question. It wakes on the picture
// list's LoaderEvents and posts PictureUpdated and LoadingFinished to the workspace's queue
// (the list itself posts PicturesRemoved and PictureCountChanged).
//
// The list lock is held only to choose a picture and to store the results: files are read and
// decoded, and the user is asked about a missing file, without it, and a result whose picture
// left the list meanwhile is dropped. Previews are kept only near the visible range; the others
// are released and drawn again when they come near it, so memory stays bounded however many
// pictures the list holds.
//
// Start, Stop and the setters are for the user interface thread; the hooks run on the loader.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "document/storage/gallery_document.h"
#include "imaging/photo/color_transforms.h"
#include "imaging/resize/resampler.h"
#include "shell/load_schedule.h"
#include "shell/missing_file.h"

namespace tamo {

// Previews kept on each side of the visible range.
inline constexpr int kDefaultKeepMargin = 256;

enum class LoaderRunState : int { kStop = 0, kIdle = 1, kWorking = 2 };

class PictureLoader {
 public:
  // Requires: doc and resampler outlive the loader. `ask` may be empty (missing files are
  // ignored).
  PictureLoader(GalleryDocument& doc, const ResamplerLibrary& resampler, AskMissingFile ask = {});
  PictureLoader(const PictureLoader&) = delete;
  PictureLoader& operator=(const PictureLoader&) = delete;
  ~PictureLoader();  // Stop()

  void Start();
  // Ends the thread after the picture in hand and waits for it. Requires: the missing-file
  // question is not waiting for an answer from the calling thread.
  void Stop();

  // The gallery editor's visible pictures (inclusive) and its current picture (-1: none).
  void SetView(int first, int last, int current);
  // "Preview effects in Gallery Editor" and "Preload only visible images in large workspaces".
  void SetOptions(bool preview_effects, bool preload_visible_only);
  // Previews kept on each side of the visible range.
  void SetKeepMargin(int margin);

  LoaderRunState run_state() const { return run_state_.load(); }
  // How many pictures hold a drawn preview now. Any thread.
  int HeldPreviews() const;

 private:
  struct Job;
  void Run();
  // One picture's work; false when nothing qualifies.
  bool WorkOnce();
  LoadView View() const;

  GalleryDocument& doc_;
  PictureList& list_;
  const ResamplerLibrary& resampler_;
  AskMissingFile ask_;
  std::atomic<LoaderRunState> run_state_{LoaderRunState::kStop};
  std::atomic<bool> quit_{false};
  std::atomic<int> first_{0}, last_{-1}, current_{-1};
  std::atomic<bool> preview_effects_{false}, preload_visible_only_{true};
  std::atomic<int> keep_margin_{kDefaultKeepMargin};
  ColorTransforms transforms_;  // the previews' colour transforms, kept for the run
  std::jthread thread_;
};

}  // namespace tamo

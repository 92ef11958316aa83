#pragma once
// The surface and solver values every body gets; the benchmark's bare world uses the same.
namespace engine::tuning {

inline constexpr float kFriction = 0.6f;
inline constexpr float kRestitution = 0.0f;
inline constexpr float kGravity = -9.81f;
// Collision margin of boxes and cylinders (inside the shape) and of hulls (outside).
inline constexpr float kMargin = 0.04f;
inline constexpr float kHullMargin = 0.01f;

}  // namespace engine::tuning

// Post effects: one full-screen pass over texture0 (the scene, or the pass
// before). Each effect of the database compiles one section, chosen by its
// define; the names of the uniforms are those the game writes.
precision mediump float;
uniform sampler2D texture0;
varying mediump vec2 vTexCoord0;

vec3 Grey(vec3 c)
{
    return vec3(dot(c, vec3(0.299, 0.587, 0.114)));
}

#if defined(BLOOM) || defined(BLUR) || defined(DOF_BLUR) || defined(DEPTH_OF_FIELD) || defined(IGM)
uniform float blurOffsetX;
uniform float blurOffsetY;
// Five taps: the texel and its four diagonal neighbours at the offsets.
vec4 Blurred(vec2 uv)
{
    vec2 d = vec2(blurOffsetX, blurOffsetY);
    return (texture2D(texture0, uv) + texture2D(texture0, uv + d) + texture2D(texture0, uv - d) +
            texture2D(texture0, uv + vec2(d.x, -d.y)) + texture2D(texture0, uv + vec2(-d.x, d.y))) * 0.2;
}
#endif

#if defined(RADIAL_BLUR) || defined(RADIAL_CIRCLE_BLUR) || defined(MENU_BACKGROUND)
uniform vec2 center;
uniform float scale;
// Four taps along the ray from center through the texel, scale apart.
vec4 RadialBlurred(vec2 uv)
{
    vec2 ray = (uv - center) * scale;
    return (texture2D(texture0, uv) + texture2D(texture0, uv + ray) + texture2D(texture0, uv + ray * 2.0) +
            texture2D(texture0, uv + ray * 3.0)) * 0.25;
}
#endif

#ifdef PHOTO
uniform float offsetX;
uniform float offsetY;
#endif
#ifdef BLOOM
uniform vec4 threshold;
uniform vec4 bloomFactor;
#endif
#if defined(BLUR) || defined(DESATURATE) || defined(IGM) || defined(LENS) || defined(DISTORTION) || \
    defined(DEPTH_OF_FIELD)
uniform float scale;
#endif
#ifdef FILTER
uniform float offsetX;
uniform float offsetY;
uniform float offset;
uniform vec3 weight0;
uniform vec3 weight1;
uniform vec3 weight2;
#endif
#ifdef FLASH
uniform float threshold;
#endif
#ifdef LENS
uniform float uvScale;
uniform float offsetX;
uniform float offsetY;
#endif
#if defined(LENS) || defined(DISTORTION)
uniform sampler2D texture1;
#endif
#ifdef DEPTH_OF_FIELD
uniform float focus;
uniform float range;
uniform float rangeClear;
uniform sampler2D depthTexture;
uniform vec4 depthInfo;
#endif
#ifdef RADIAL_CIRCLE_BLUR
uniform float circleRayIn;
uniform float circleRayOut;
#endif
#ifdef MENU_BACKGROUND
uniform float desaturation;
uniform vec3 additiveColor;
uniform vec3 multiplyColor;
#endif
#ifdef MOTION_BLUR
uniform float blurOffsetX;
uniform float blurOffsetY;
#endif

void main(void)
{
    vec2 uv = vTexCoord0;
#if defined(COPY)
    gl_FragColor = texture2D(texture0, uv);
#elif defined(PHOTO)
    vec2 d = vec2(offsetX, offsetY);
    vec3 c = vec3(texture2D(texture0, uv + d).r, texture2D(texture0, uv).g, texture2D(texture0, uv - d).b);
    gl_FragColor = vec4(mix(c, Grey(c) * vec3(1.07, 0.96, 0.78), 0.6), 1.0);
#elif defined(BLOOM)
    vec4 c = texture2D(texture0, uv);
    vec4 bright = max(Blurred(uv) - threshold, 0.0);
    gl_FragColor = vec4(c.rgb + bright.rgb * bloomFactor.rgb, c.a);
#elif defined(BLUR)
    // scale is 0.2 at the effect's full strength.
    gl_FragColor = mix(texture2D(texture0, uv), Blurred(uv), clamp(scale * 5.0, 0.0, 1.0));
#elif defined(DOF_BLUR)
    gl_FragColor = Blurred(uv);
#elif defined(FILTER)
    vec2 dx = vec2(offsetX, 0.0);
    vec2 dy = vec2(0.0, offsetY);
    vec3 c = weight0.x * texture2D(texture0, uv - dx - dy).rgb + weight0.y * texture2D(texture0, uv - dy).rgb +
             weight0.z * texture2D(texture0, uv + dx - dy).rgb + weight1.x * texture2D(texture0, uv - dx).rgb +
             weight1.y * texture2D(texture0, uv).rgb + weight1.z * texture2D(texture0, uv + dx).rgb +
             weight2.x * texture2D(texture0, uv - dx + dy).rgb + weight2.y * texture2D(texture0, uv + dy).rgb +
             weight2.z * texture2D(texture0, uv + dx + dy).rgb;
    gl_FragColor = vec4(c + vec3(offset), 1.0);
#elif defined(FLASH)
    gl_FragColor = mix(texture2D(texture0, uv), vec4(1.0), clamp(threshold, 0.0, 1.0));
#elif defined(LENS)
    // A sphere of radius 1 in lens coordinates, centred at the screen's
    // middle moved by the offsets: its normal's xy is the position inside
    // it; the sphere texture adds its own normals on top.
    vec2 lens = (uv - vec2(0.5 + offsetX, 0.5 + offsetY)) * uvScale * 2.0;
    vec2 sphere = lens * step(length(lens), 1.0);
    vec2 normal = sphere + texture2D(texture1, lens * 0.5 + 0.5).xy * 2.0 - 1.0;
    gl_FragColor = texture2D(texture0, uv + normal * scale * 0.1);
#elif defined(DISTORTION)
    vec2 bend = texture2D(texture1, uv).xy * 2.0 - 1.0;
    gl_FragColor = texture2D(texture0, uv + bend * scale * 0.1);
#elif defined(DEPTH_OF_FIELD)
    // The stored depth back to a distance (depthInfo.x and .y); past the far
    // end of the normal range (depthInfo.z, and .w its reciprocal length)
    // lies the sky, always blurred.
    float depth = texture2D(depthTexture, uv).r;
    float far = depthInfo.x / min(depth - depthInfo.y, -0.0001);
    float away = clamp((abs(far - focus) - rangeClear) * range, 0.0, 1.0);
    away = max(away, step(1.0, (far - depthInfo.z) * depthInfo.w));
    float blur = away * clamp(scale * 5.0, 0.0, 1.0);
    gl_FragColor = mix(texture2D(texture0, uv), Blurred(uv), blur);
#elif defined(RADIAL_BLUR)
    gl_FragColor = RadialBlurred(uv);
#elif defined(RADIAL_CIRCLE_BLUR)
    float ring = smoothstep(circleRayIn, circleRayOut, length(uv - center));
    gl_FragColor = mix(texture2D(texture0, uv), RadialBlurred(uv), ring);
#elif defined(MENU_BACKGROUND)
    vec3 c = RadialBlurred(uv).rgb;
    c = mix(c, Grey(c), desaturation);
    gl_FragColor = vec4(c * multiplyColor + additiveColor, 1.0);
#elif defined(MOTION_BLUR)
    vec2 d = vec2(blurOffsetX, blurOffsetY);
    gl_FragColor = (texture2D(texture0, uv - d * 1.5) + texture2D(texture0, uv - d * 0.5) +
                    texture2D(texture0, uv + d * 0.5) + texture2D(texture0, uv + d * 1.5)) * 0.25;
#elif defined(DESATURATE)
    vec4 c = texture2D(texture0, uv);
    gl_FragColor = vec4(mix(c.rgb, Grey(c.rgb), scale), c.a);
#elif defined(IGM)
    // scale is 0.06 by default: the menu's background, blurred and dimmed.
    gl_FragColor = vec4(Blurred(uv).rgb * (1.0 - clamp(scale * 5.0, 0.0, 0.9)), 1.0);
#endif
}

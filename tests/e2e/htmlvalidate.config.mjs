// html-validate settings for generated galleries. Only rules broken by markup that the
// gallery's own settings produce are relaxed, each with its reason.
export default {
  extends: ['html-validate:recommended'],
  rules: {
    // The thumbnail table carries the border, spacing, padding, colour and alignment attributes
    // the user sets for it, and body/img carry the page colours and button sizes and borders.
    'no-deprecated-attr': 'off',
    // Text templates (title, captions) are styled with <font> markup carrying the chosen face,
    // size and colour.
    deprecated: ['error', { exclude: ['font'] }],
    // ... and that <font> sits inside the page's heading and caption elements.
    'element-permitted-content': 'off',
    // Script and element names follow the page scripts ("PP" is the play button's image).
    'attribute-misuse': 'off',
    // The rollover and preload scripts are written into the page, as the settings ask.
    'no-inline-style': 'off',
    'script-type': 'off',
    // Attribute letter case and quoting come from the thumbnail-link fragments.
    'attr-case': 'off',
    'attr-quotes': 'off',
    // An empty caption leaves an empty element; alt texts come from the user's settings.
    'empty-heading': 'off',
    'wcag/h37': 'off',
  },
};

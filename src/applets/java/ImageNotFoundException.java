/** A frame or background image of the Animator that could not be loaded. */
public class ImageNotFoundException extends Exception {
    private static final long serialVersionUID = 1L;

    public ImageNotFoundException(String name) {
        super("Image not found: " + name);
    }
}

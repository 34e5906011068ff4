/** A PARAM value of the Animator that is not what it should be. */
public class ParseException extends Exception {
    private static final long serialVersionUID = 1L;

    public ParseException(String name, String value) {
        super("Bad value for " + name + ": " + value);
    }
}
